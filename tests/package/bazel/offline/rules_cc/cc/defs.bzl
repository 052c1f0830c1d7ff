"""rules_cc's entry points as Bazel 4 has them built in, as rules_cc's cc/defs.bzl gives them.

Bazel 4.2.3 loads these from @rules_cc for its own C++ toolchain, and would download rules_cc
for that; a host without network gives Bazel this directory instead, with
--override_repository=rules_cc=<this directory>. Each rule and provider is also in the file
of its own that rules_cc gives it in (cc/cc_binary.bzl, cc/common/cc_info.bzl, ...), which is
where current Bazel hosts load them from. cc_shared_library is left out: Bazel 4 has it only
behind an experimental flag.
"""

load("//cc:cc_binary.bzl", _cc_binary = "cc_binary")
load("//cc:cc_import.bzl", _cc_import = "cc_import")
load("//cc:cc_library.bzl", _cc_library = "cc_library")
load("//cc:cc_test.bzl", _cc_test = "cc_test")
load("//cc:objc_import.bzl", _objc_import = "objc_import")
load("//cc:objc_library.bzl", _objc_library = "objc_library")
load("//cc/common:cc_common.bzl", _cc_common = "cc_common")
load("//cc/common:cc_info.bzl", _CcInfo = "CcInfo")
load("//cc/common:debug_package_info.bzl", _DebugPackageInfo = "DebugPackageInfo")
load("//cc/toolchains:cc_flags_supplier.bzl", _cc_flags_supplier = "cc_flags_supplier")
load("//cc/toolchains:cc_toolchain.bzl", _cc_toolchain = "cc_toolchain")
load("//cc/toolchains:cc_toolchain_config_info.bzl", _CcToolchainConfigInfo = "CcToolchainConfigInfo")
load("//cc/toolchains:cc_toolchain_suite.bzl", _cc_toolchain_suite = "cc_toolchain_suite")
load("//cc/toolchains:compiler_flag.bzl", _compiler_flag = "compiler_flag")
load("//cc/toolchains:fdo_prefetch_hints.bzl", _fdo_prefetch_hints = "fdo_prefetch_hints")
load("//cc/toolchains:fdo_profile.bzl", _fdo_profile = "fdo_profile")

cc_binary = _cc_binary

cc_import = _cc_import

cc_library = _cc_library

cc_test = _cc_test

objc_import = _objc_import

objc_library = _objc_library

# Bazel 4's own: no protobuf repository to take it from offline.
cc_proto_library = native.cc_proto_library

cc_toolchain = _cc_toolchain

cc_toolchain_suite = _cc_toolchain_suite

fdo_prefetch_hints = _fdo_prefetch_hints

fdo_profile = _fdo_profile

compiler_flag = _compiler_flag

cc_flags_supplier = _cc_flags_supplier

cc_common = _cc_common

CcInfo = _CcInfo

DebugPackageInfo = _DebugPackageInfo

CcToolchainConfigInfo = _CcToolchainConfigInfo
