"""cc_library, Bazel 4's own, as rules_cc's cc/cc_library.bzl gives it."""

cc_library = native.cc_library
