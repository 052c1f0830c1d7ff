"""CcToolchainConfigInfo, Bazel 4's own, as rules_cc gives it."""

load("//cc/private:native.bzl", "NativeCcToolchainConfigInfo")

CcToolchainConfigInfo = NativeCcToolchainConfigInfo
