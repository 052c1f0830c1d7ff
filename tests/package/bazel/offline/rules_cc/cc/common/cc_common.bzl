"""cc_common, Bazel 4's own, as rules_cc's cc/common/cc_common.bzl gives it."""

load("//cc/private:native.bzl", "native_cc_common")

cc_common = native_cc_common
