"""objc_library, Bazel 4's own, as rules_cc's cc/objc_library.bzl gives it."""

objc_library = native.objc_library
