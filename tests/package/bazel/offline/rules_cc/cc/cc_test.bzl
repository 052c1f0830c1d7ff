"""cc_test, Bazel 4's own, as rules_cc's cc/cc_test.bzl gives it."""

cc_test = native.cc_test
