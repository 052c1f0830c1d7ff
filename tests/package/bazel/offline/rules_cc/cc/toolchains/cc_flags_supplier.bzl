"""cc_flags_supplier, as Bazel 4's tools give it, under rules_cc's name."""

load("@bazel_tools//tools/cpp:cc_flags_supplier.bzl", _cc_flags_supplier = "cc_flags_supplier")

cc_flags_supplier = _cc_flags_supplier
