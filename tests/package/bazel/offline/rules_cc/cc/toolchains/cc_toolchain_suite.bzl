"""cc_toolchain_suite, Bazel 4's own, as rules_cc's cc/toolchains/cc_toolchain_suite.bzl gives it."""

cc_toolchain_suite = native.cc_toolchain_suite
