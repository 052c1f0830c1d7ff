"""fdo_prefetch_hints, Bazel 4's own, as rules_cc's cc/toolchains/fdo_prefetch_hints.bzl gives it."""

fdo_prefetch_hints = native.fdo_prefetch_hints
