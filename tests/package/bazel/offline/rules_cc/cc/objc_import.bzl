"""objc_import, Bazel 4's own, as rules_cc's cc/objc_import.bzl gives it."""

objc_import = native.objc_import
