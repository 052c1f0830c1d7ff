"""cc_toolchain, Bazel 4's own, as rules_cc's cc/toolchains/cc_toolchain.bzl gives it."""

cc_toolchain = native.cc_toolchain
