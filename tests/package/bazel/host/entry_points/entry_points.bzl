"""Every public entry point of rules_cc that the offline stand-in gives, loaded by its file."""

load(
    "@rules_cc//cc:action_names.bzl",
    "ACTION_NAMES",
    "CPP_COMPILE_ACTION_NAME",
    "C_COMPILE_ACTION_NAME",
)
load("@rules_cc//cc:cc_binary.bzl", "cc_binary")
load("@rules_cc//cc:cc_import.bzl", "cc_import")
load("@rules_cc//cc:cc_library.bzl", "cc_library")
load("@rules_cc//cc:cc_test.bzl", "cc_test")
load(
    "@rules_cc//cc:cc_toolchain_config_lib.bzl",
    "action_config",
    "feature",
    "flag_group",
    "flag_set",
    "tool_path",
)
load(
    "@rules_cc//cc:defs.bzl",
    defs_CcInfo = "CcInfo",
    defs_CcToolchainConfigInfo = "CcToolchainConfigInfo",
    defs_DebugPackageInfo = "DebugPackageInfo",
    defs_cc_binary = "cc_binary",
    defs_cc_common = "cc_common",
    defs_cc_flags_supplier = "cc_flags_supplier",
    defs_cc_import = "cc_import",
    defs_cc_library = "cc_library",
    defs_cc_proto_library = "cc_proto_library",
    defs_cc_test = "cc_test",
    defs_cc_toolchain = "cc_toolchain",
    defs_cc_toolchain_suite = "cc_toolchain_suite",
    defs_compiler_flag = "compiler_flag",
    defs_fdo_prefetch_hints = "fdo_prefetch_hints",
    defs_fdo_profile = "fdo_profile",
    defs_objc_import = "objc_import",
    defs_objc_library = "objc_library",
)
load(
    "@rules_cc//cc:find_cc_toolchain.bzl",
    "CC_TOOLCHAIN_TYPE",
    "find_cc_toolchain",
    "find_cpp_toolchain",
    "use_cc_toolchain",
)
load("@rules_cc//cc:objc_import.bzl", "objc_import")
load("@rules_cc//cc:objc_library.bzl", "objc_library")
load("@rules_cc//cc:toolchain_utils.bzl", utils_find_cpp_toolchain = "find_cpp_toolchain")
load("@rules_cc//cc/common:cc_common.bzl", "cc_common")
load("@rules_cc//cc/common:cc_info.bzl", "CcInfo")
load("@rules_cc//cc/common:debug_package_info.bzl", "DebugPackageInfo")
load("@rules_cc//cc/toolchains:cc_flags_supplier.bzl", "cc_flags_supplier")
load("@rules_cc//cc/toolchains:cc_toolchain.bzl", "cc_toolchain")
load("@rules_cc//cc/toolchains:cc_toolchain_config_info.bzl", "CcToolchainConfigInfo")
load("@rules_cc//cc/toolchains:cc_toolchain_suite.bzl", "cc_toolchain_suite")
load("@rules_cc//cc/toolchains:compiler_flag.bzl", "compiler_flag")
load("@rules_cc//cc/toolchains:fdo_prefetch_hints.bzl", "fdo_prefetch_hints")
load("@rules_cc//cc/toolchains:fdo_profile.bzl", "fdo_profile")

# Each file's symbols beside what cc/defs.bzl gives of the same name: a file that gave another
# rule or provider under the name would fail the check that reads this.
_SAME_AS_DEFS = [
    (cc_binary, defs_cc_binary),
    (cc_import, defs_cc_import),
    (cc_library, defs_cc_library),
    (cc_test, defs_cc_test),
    (objc_import, defs_objc_import),
    (objc_library, defs_objc_library),
    (cc_common, defs_cc_common),
    (CcInfo, defs_CcInfo),
    (DebugPackageInfo, defs_DebugPackageInfo),
    (CcToolchainConfigInfo, defs_CcToolchainConfigInfo),
    (cc_flags_supplier, defs_cc_flags_supplier),
    (cc_toolchain, defs_cc_toolchain),
    (cc_toolchain_suite, defs_cc_toolchain_suite),
    (compiler_flag, defs_compiler_flag),
    (fdo_prefetch_hints, defs_fdo_prefetch_hints),
    (fdo_profile, defs_fdo_profile),
    (find_cc_toolchain, utils_find_cpp_toolchain),
    (find_cpp_toolchain, utils_find_cpp_toolchain),
]

# The rest, which cc/defs.bzl does not give.
_OTHERS = [
    ACTION_NAMES.c_compile == C_COMPILE_ACTION_NAME,
    ACTION_NAMES.cpp_compile == CPP_COMPILE_ACTION_NAME,
    action_config,
    feature,
    flag_group,
    flag_set,
    tool_path,
    CC_TOOLCHAIN_TYPE in use_cc_toolchain(),
    defs_cc_proto_library,
]

def entry_points_check(name):
    """A filegroup, made when every entry point is what it should be; else the load fails.

    Args:
      name: the filegroup's name.
    """
    for given, in_defs in _SAME_AS_DEFS:
        if given != in_defs:
            fail("an entry point of rules_cc is not the one of cc/defs.bzl: %s" % str(given))
    for other in _OTHERS:
        if not other:
            fail("rules_cc's action names or toolchain type are not Bazel's")
    native.filegroup(
        name = name,
        srcs = [],
    )
