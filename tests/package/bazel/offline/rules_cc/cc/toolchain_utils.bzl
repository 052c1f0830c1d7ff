"""find_cpp_toolchain, under the older name of rules_cc's cc/toolchain_utils.bzl."""

load("//cc:find_cc_toolchain.bzl", _find_cpp_toolchain = "find_cpp_toolchain")

find_cpp_toolchain = _find_cpp_toolchain
