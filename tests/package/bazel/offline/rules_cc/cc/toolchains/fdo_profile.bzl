"""fdo_profile, Bazel 4's own, as rules_cc's cc/toolchains/fdo_profile.bzl gives it."""

fdo_profile = native.fdo_profile
