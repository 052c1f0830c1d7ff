"""Rules that run vorn in a Bazel host's build: vorn_palette and vorn_build_stamp.

    load("@vorn//bazel:defs.bzl", "vorn_build_stamp", "vorn_palette")

vorn is built from source in the exec configuration, so a cross build or a remote executor runs
one built for the machine that runs the action.
"""

load("@rules_cc//cc:defs.bzl", "cc_library")

# The stamp that no --stamp asks for: the epoch's first second, 1 January 1970 00:00:00, so that
# the unit is the same bytes on every machine, and comes from a shared cache; SOURCE_DATE_EPOCH
# given with --action_env wins.
VORN_DEFAULT_EPOCH = 0

def _vorn_palette_impl(ctx):
    # <name>/o.c, included as "<name>/o.c" from the directory that holds it.
    output = ctx.actions.declare_file(ctx.label.name + "/o.c")
    include_directory = output.path[:-len("/" + ctx.label.name + "/o.c")]
    arguments = ctx.actions.args()
    arguments.add("palette")
    if ctx.attr.fatal_warnings:
        arguments.add("--fatal-warnings")
    arguments.add("--")
    arguments.add(ctx.file.src)
    arguments.add(output)
    ctx.actions.run(
        executable = ctx.executable._vorn,
        arguments = [arguments],
        inputs = [ctx.file.src],
        outputs = [output],
        mnemonic = "VornPalette",
        progress_message = "Converting %s" % ctx.file.src.short_path,
    )

    # CcInfo and cc_common as Bazel 4 has them, built in: the rules_cc that it fetches (or that
    # stands in for it offline) has no cc/common/ to load them from.
    # buildifier: disable=native-cc-common
    # buildifier: disable=native-cc-info
    return [
        DefaultInfo(files = depset([output])),
        CcInfo(compilation_context = cc_common.create_compilation_context(
            headers = depset([output]),
            quote_includes = depset([include_directory]),
        )),
    ]

vorn_palette = rule(
    implementation = _vorn_palette_impl,
    doc = """Converts the palette `src` into `<name>/o.c`, a C initializer list.

A target that depends on it (`deps = [":sky"]`) includes the list as

    static const short sky[] =
    #include "sky/o.c"
    ;

It is converted again when the palette or vorn changes. A palette that vorn warns of (LF line
ends, a byte order mark) fails the build, unless `fatal_warnings = False`.
""",
    attrs = {
        "fatal_warnings": attr.bool(
            default = True,
            doc = "Whether a warning of vorn palette fails the build (--fatal-warnings).",
        ),
        "src": attr.label(
            allow_single_file = True,
            mandatory = True,
            doc = "The palette: a file, or a target that makes one.",
        ),
        "_vorn": attr.label(
            default = Label("//vorn"),
            executable = True,
            cfg = "exec",
        ),
    },
    # buildifier: disable=native-cc-info
    provides = [CcInfo],
)

def _stamping(ctx):
    if ctx.attr.stamp == 1:
        return True
    if ctx.attr.stamp == 0:
        return False
    return ctx.attr.private_stamp_detect

def _vorn_stamp_unit_impl(ctx):
    output = ctx.actions.declare_file(ctx.label.name + "/build.c")
    arguments = ctx.actions.args()
    arguments.add("stamp")
    if ctx.attr.hidden:
        arguments.add("--hidden")
    if _stamping(ctx):
        # BUILD_TIMESTAMP of the volatile status file, which Bazel does not rebuild for: the
        # unit is made again only when vorn or its call changes, as Bazel's own stamped rules.
        arguments.add("--")
        arguments.add(output)
        ctx.actions.run(
            executable = ctx.executable._status_epoch,
            arguments = [ctx.version_file.path, ctx.executable._vorn.path, arguments],
            inputs = [ctx.version_file],
            tools = [ctx.attr._vorn[DefaultInfo].files_to_run],
            outputs = [output],
            mnemonic = "VornStamp",
            progress_message = "Stamping %s with the build's time" % output.short_path,
        )
    else:
        arguments.add("--default-epoch=%d" % VORN_DEFAULT_EPOCH)
        arguments.add("--")
        arguments.add(output)
        ctx.actions.run(
            executable = ctx.executable._vorn,
            arguments = [arguments],
            outputs = [output],
            # SOURCE_DATE_EPOCH, when --action_env gives it.
            use_default_shell_env = True,
            mnemonic = "VornStamp",
            progress_message = "Stamping %s" % output.short_path,
        )
    return [DefaultInfo(files = depset([output]))]

_vorn_stamp_unit = rule(
    implementation = _vorn_stamp_unit_impl,
    attrs = {
        "hidden": attr.bool(),
        "private_stamp_detect": attr.bool(),
        "stamp": attr.int(default = -1, values = [-1, 0, 1]),
        "_status_epoch": attr.label(
            default = Label("//bazel:status_epoch"),
            executable = True,
            cfg = "exec",
        ),
        "_vorn": attr.label(
            default = Label("//vorn"),
            executable = True,
            cfg = "exec",
        ),
    },
)

def vorn_build_stamp(name, stamp = -1, hidden = False, **kwargs):
    """A C library of the build's date and time, the unit that vorn stamp writes.

    A program that depends on it reads VORN_BUILD_DATE and VORN_BUILD_TIME through
    `#include <vorn/build_stamp.h>`, which the library gives too.

    Args:
      name: the library's name; the unit is `<name>_unit/build.c`.
      stamp: 1 stamps the time of the build, Bazel's BUILD_TIMESTAMP; 0 never does, and stamps
        SOURCE_DATE_EPOCH when --action_env gives it, else 1 January 1970 00:00:00; -1, the
        default, stamps the build's time under --stamp alone, as Bazel's own rules.
      hidden: keep the names out of a shared library's exports (vorn stamp --hidden).
      **kwargs: passed on to the cc_library, such as visibility, or local_defines of
        VORN_BUILD_DATE=mylib_date for a library's names of its own.
    """
    _vorn_stamp_unit(
        name = name + "_unit",
        hidden = hidden,
        stamp = stamp,
        private_stamp_detect = select({
            str(Label("//bazel:stamp_detect")): True,
            "//conditions:default": False,
        }),
        visibility = ["//visibility:private"],
        tags = kwargs.get("tags"),
        testonly = kwargs.get("testonly"),
    )
    cc_library(
        name = name,
        srcs = [":" + name + "_unit"],
        deps = [Label("//:headers")],
        **kwargs
    )
