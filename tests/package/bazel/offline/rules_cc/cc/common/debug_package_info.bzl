"""DebugPackageInfo, Bazel 4's own, as rules_cc's cc/common/debug_package_info.bzl gives it."""

load("//cc/private:native.bzl", "NativeDebugPackageInfo")

DebugPackageInfo = NativeDebugPackageInfo
