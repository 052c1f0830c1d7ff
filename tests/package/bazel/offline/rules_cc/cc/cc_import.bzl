"""cc_import, Bazel 4's own, as rules_cc's cc/cc_import.bzl gives it."""

cc_import = native.cc_import
