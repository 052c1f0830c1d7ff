"""CcInfo, Bazel 4's own, as rules_cc's cc/common/cc_info.bzl gives it."""

load("//cc/private:native.bzl", "NativeCcInfo")

CcInfo = NativeCcInfo
