"""cc_binary, Bazel 4's own, as rules_cc's cc/cc_binary.bzl gives it."""

cc_binary = native.cc_binary
