"""compiler_flag, as Bazel 4's tools give it, under rules_cc's name."""

load("@bazel_tools//tools/cpp:compiler_flag.bzl", _compiler_flag = "compiler_flag")

compiler_flag = _compiler_flag
