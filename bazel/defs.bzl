"""Rules that run vorn in a Bazel host's build: vorn_palette and vorn_build_stamp.

    load("@vorn//bazel:defs.bzl", "vorn_build_stamp", "vorn_palette")

Each is a macro that gives a cc_library, so a target that depends on one depends on a library
that owns what it includes, as layering_check asks, and Bazel makes its module map. The vorn they
run is the toolchain of the type //bazel:toolchain_type that the build resolves: by default, vorn
built from source in the exec configuration, so a cross build or a remote executor runs one built
for the machine that runs the action; or an installed vorn (//bazel:repositories.bzl).
"""

load("@rules_cc//cc:cc_library.bzl", "cc_library")
load(":stamping.bzl", "VornStampingInfo")
load(":toolchain.bzl", "VORN_TOOLCHAIN_TRANSITION", "VORN_TOOLCHAIN_TYPE", "vorn_of")

# The stamp that no --stamp asks for: the epoch's first second, 1 January 1970 00:00:00, so that
# the unit is the same bytes on every machine, and comes from a shared cache; SOURCE_DATE_EPOCH
# given with --action_env=SOURCE_DATE_EPOCH=COUNT wins.
VORN_DEFAULT_EPOCH = 0

# The one variable of the build's environment that vorn stamp reads.
_EPOCH_VARIABLE = "SOURCE_DATE_EPOCH"

# The formats that vorn_palette's format takes, vorn palette's --from=FORMAT, as CMake's
# vorn_add_palette takes them in FORMAT.
PALETTE_FORMATS = ["act", "gpl", "hex", "jasc", "png", "raw"]

# The levels that vorn_palette's levels takes, vorn palette's --levels=6: 6-bit DAC levels.
PALETTE_LEVELS = [6]

# The directory of a library's include path headers, <package>/_vorn_includes/<name>, on the
# include path of whatever depends on the library.
_INCLUDE_DIRECTORY = "_vorn_includes"

def _vorn_palette_list_impl(ctx):
    # <package>/<list_name>/o.c, which a program includes by that path from the root.
    output = ctx.actions.declare_file(ctx.attr.list_name + "/o.c")
    arguments = ctx.actions.args()
    arguments.add("palette")
    if ctx.attr.fatal_warnings:
        arguments.add("--fatal-warnings")
    if ctx.attr.format:
        arguments.add("--from=" + ctx.attr.format)
    if ctx.attr.levels:
        arguments.add("--levels=%d" % ctx.attr.levels)
    arguments.add("--")
    arguments.add(ctx.file.src)
    arguments.add(output)
    vorn = vorn_of(ctx)
    ctx.actions.run(
        executable = vorn.executable,
        tools = [vorn.files_to_run],
        arguments = [arguments],
        inputs = [ctx.file.src],
        outputs = [output],
        mnemonic = "VornPalette",
        progress_message = "Converting %s" % ctx.file.src.short_path,
    )
    files = [output]
    if ctx.attr.include_path:
        files.append(_include_path_header(ctx))
    return [DefaultInfo(files = depset(files))]

# The header at the include path the host chose, in the library's include directory: it includes
# the list beside it, by a path relative to itself, after a check that no later directory of the
# compile's search path holds a header of that path too, which would be another palette's list
# that the includer meant and did not get. Compilers without __has_include_next skip the check.
def _include_path_header(ctx):
    path = ctx.attr.include_path
    header = ctx.actions.declare_file(
        "%s/%s/%s" % (_INCLUDE_DIRECTORY, ctx.attr.list_name, path),
    )

    # Up from the header's directory to the package's: out of the path's directories, the
    # name's and _vorn_includes.
    depth = len(path.split("/")) - 1 + len(ctx.attr.list_name.split("/")) + 1
    ctx.actions.write(
        output = header,
        content = """\
/* The list of {label}, included as "{path}". */
#if defined(__has_include_next)
#if __has_include_next("{path}")
#error "{path}" is the list of {label} and of another palette of this program: give one of them another include path
#endif
#endif
#include "{up}{name}/o.c"
""".format(
            label = _label_text(ctx.label, ctx.attr.list_name),
            path = path,
            up = "../" * depth,
            name = ctx.attr.list_name,
        ),
    )
    return header

def _label_text(label, name):
    """The label of the target `name` in label's package, as a host writes it."""
    repository = "@" + label.workspace_name if label.workspace_name else ""
    return "%s//%s:%s" % (repository, label.package, name)

_vorn_palette_list = rule(
    implementation = _vorn_palette_list_impl,
    doc = "Converts the palette `src` into `<list_name>/o.c` in the package's output directory.",
    attrs = {
        "fatal_warnings": attr.bool(
            default = True,
            doc = "Whether a warning of vorn palette fails the build (--fatal-warnings).",
        ),
        "format": attr.string(
            values = [""] + PALETTE_FORMATS,
            doc = "The palette's format (--from=FORMAT); when empty, vorn reads it by its name.",
        ),
        "include_path": attr.string(
            doc = "The path the list is included by as well, from the library's include " +
                  "directory; none when empty.",
        ),
        "levels": attr.int(
            values = [0] + PALETTE_LEVELS,
            doc = "The levels vorn writes each 8-bit value as (--levels=6); 0 writes it as it is.",
        ),
        "list_name": attr.string(
            mandatory = True,
            doc = "The directory of o.c in the package: the name of the vorn_palette.",
        ),
        "src": attr.label(
            allow_single_file = True,
            mandatory = True,
            doc = "The palette: a file, or a target that makes one.",
        ),
    },
    toolchains = [VORN_TOOLCHAIN_TYPE],
    **VORN_TOOLCHAIN_TRANSITION
)

# The attributes common to every rule that a host sets on a macro and that hold for its inner
# rule too; visibility stays on the library alone, and the inner rule is private.
_INNER_RULE_ATTRIBUTES = [
    "compatible_with",
    "exec_compatible_with",
    "features",
    "tags",
    "target_compatible_with",
    "testonly",
]

def _inner_rule_attributes(kwargs):
    """The attributes of kwargs that the macro passes to its inner rule too."""
    return {key: kwargs[key] for key in _INNER_RULE_ATTRIBUTES if key in kwargs}

def _path_parts(macro, attribute, path):
    """The directories and file of a path, with no empty or "." part; fails on "..", as cc_library does."""
    parts = [part for part in path.split("/") if part not in ("", ".")]
    if ".." in parts:
        fail('%s: %s "%s" goes up with "..": give a path inside the repository' %
             (macro, attribute, path))
    return parts

def _palette_include_path(name, include_prefix, strip_include_prefix):
    """The path vorn_palette's list is included by; empty when neither attribute is given.

    As cc_library makes a header's from its path from the repository's root, <package>/<name>/o.c:
    strip_include_prefix cut off (relative to the package, or to the root when it starts with
    "/"), then include_prefix put before it.
    """
    if include_prefix == None and strip_include_prefix == None:
        return ""
    macro = 'vorn_palette "%s"' % name
    package = native.package_name()
    path = _path_parts(macro, "name", package + "/" + name + "/o.c")
    if strip_include_prefix != None:
        strip = _path_parts(macro, "strip_include_prefix", strip_include_prefix)
        if not strip_include_prefix.startswith("/"):
            strip = _path_parts(macro, "the package", package) + strip
        if path[:len(strip)] != strip or len(strip) == len(path):
            fail('%s: strip_include_prefix "%s" is no directory of the path of its list, %s' %
                 (macro, strip_include_prefix, "/".join(path)))
        path = path[len(strip):]
    if include_prefix != None:
        if include_prefix.startswith("/"):
            fail('%s: include_prefix "%s" starts with "/": give a relative path' %
                 (macro, include_prefix))
        path = _path_parts(macro, "include_prefix", include_prefix) + path
    return "/".join(path)

def _checked_palette_form(name, format, levels):
    """Fails with one line on a format or levels that vorn palette does not take."""
    if format != None and format not in PALETTE_FORMATS:
        fail('vorn_palette "%s": format "%s" is none of vorn\'s formats: %s' %
             (name, format, ", ".join(PALETTE_FORMATS)))
    if levels != None and levels not in PALETTE_LEVELS:
        fail('vorn_palette "%s": levels %s is not 6, the one count of levels vorn writes; ' %
             (name, repr(levels)) + "without levels, the values are written as they are")

def vorn_palette(
        name,
        src,
        fatal_warnings = True,
        format = None,
        levels = None,
        include_prefix = None,
        strip_include_prefix = None,
        **kwargs):
    """A cc_library of one palette's list, `<package>/<name>/o.c`, a C initializer list.

    A target that depends on it (`deps = [":sky"]`) includes the list by its path from the
    root of its repository, as Bazel's generated headers are included:

        static const short sky[] =
        #include "app/sky/o.c"
        ;

    include_prefix and strip_include_prefix set another path, as they do for a cc_library's
    headers: with `strip_include_prefix = ""` (the package), the list is `"sky/o.c"`, as CMake's
    vorn_add_palette gives it. Two lists of one path in one program fail its compile.

    The list is converted again when the palette or vorn changes. A palette that vorn warns of
    (LF line ends, a byte order mark) fails the build, unless `fatal_warnings = False`.

    Args:
      name: the library's name, and the directory of its o.c; the conversion is `<name>_list`.
      src: the palette: a file, or a target that makes one.
      fatal_warnings: whether a warning of vorn palette fails the build (--fatal-warnings).
      format: the palette's format, whatever its name: "gpl", "jasc", "act", "hex", "png" or
        "raw" (--from=FORMAT); by default vorn reads the palette by its name's end (.gpl, .act,
        .hex, .png), and any other name in the classic format.
      levels: 6 writes each 8-bit colour value as a 6-bit level, as a VGA palette register takes
        it (--levels=6); by default the values are written as they are.
      include_prefix: the directory put before the list's path, once strip_include_prefix is cut
        off.
      strip_include_prefix: the directory cut off the list's path, `<package>/<name>/o.c`:
        relative to the package, or to the repository's root when it starts with "/".
      **kwargs: passed on to the cc_library, such as visibility; compatible_with,
        exec_compatible_with, features, tags, target_compatible_with and testonly go to the
        conversion too.
    """
    _checked_palette_form(name, format, levels)
    include_path = _palette_include_path(name, include_prefix, strip_include_prefix)
    _vorn_palette_list(
        name = name + "_list",
        list_name = name,
        src = src,
        fatal_warnings = fatal_warnings,
        format = format or "",
        levels = levels or 0,
        include_path = include_path,
        visibility = ["//visibility:private"],
        **_inner_rule_attributes(kwargs)
    )

    # A textual header: the list is read where the includer defines its array, never compiled
    # on its own, and Bazel's module map says so.
    includes = kwargs.pop("includes", [])
    if include_path:
        includes = includes + ["%s/%s" % (_INCLUDE_DIRECTORY, name)]
    cc_library(
        name = name,
        textual_hdrs = [":" + name + "_list"],
        includes = includes,
        **kwargs
    )

def _stamping(ctx):
    if ctx.attr.stamp == 1:
        return True
    if ctx.attr.stamp == 0:
        return False
    return ctx.attr._stamping[VornStampingInfo].stamping

# SOURCE_DATE_EPOCH when the build gives it to actions (--action_env=SOURCE_DATE_EPOCH=COUNT;
# the bare --action_env=SOURCE_DATE_EPOCH, whose value Bazel takes from the caller at run time,
# is not in default_shell_env), and nothing else of the build's environment: the action's cache
# key is the same on every machine, whatever its PATH.
def _given_epoch(ctx):
    epoch = ctx.configuration.default_shell_env.get(_EPOCH_VARIABLE)
    if epoch == None:
        return {}
    return {_EPOCH_VARIABLE: epoch}

def _vorn_stamp_unit_impl(ctx):
    vorn = vorn_of(ctx)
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
            arguments = [ctx.version_file.path, vorn.executable.path, arguments],
            inputs = [ctx.version_file],
            tools = [vorn.files_to_run],
            outputs = [output],
            mnemonic = "VornStamp",
            progress_message = "Stamping %s with the build's time" % output.short_path,
        )
    else:
        arguments.add("--default-epoch=%d" % VORN_DEFAULT_EPOCH)
        arguments.add("--")
        arguments.add(output)
        ctx.actions.run(
            executable = vorn.executable,
            tools = [vorn.files_to_run],
            arguments = [arguments],
            outputs = [output],
            env = _given_epoch(ctx),
            mnemonic = "VornStamp",
            progress_message = "Stamping %s" % output.short_path,
        )
    return [DefaultInfo(files = depset([output]))]

_vorn_stamp_unit = rule(
    implementation = _vorn_stamp_unit_impl,
    doc = """Writes the stamp unit `<name>/build.c` with vorn stamp: the build's time under
stamping, else SOURCE_DATE_EPOCH given to actions, else 1 January 1970 00:00:00.""",
    attrs = {
        "hidden": attr.bool(
            doc = "Whether the names stay out of a shared library's exports (--hidden).",
        ),
        "stamp": attr.int(
            default = -1,
            values = [-1, 0, 1],
            doc = "1 stamps the build's time, 0 never does, -1 follows --stamp.",
        ),
        "_stamping": attr.label(
            default = Label("//bazel:stamping"),
            providers = [VornStampingInfo],
            doc = "Whether the build runs under --stamp, which stamp = -1 follows.",
        ),
        "_status_epoch": attr.label(
            default = Label("//bazel:status_epoch"),
            executable = True,
            cfg = "exec",
            doc = "Runs vorn with the status file's BUILD_TIMESTAMP as SOURCE_DATE_EPOCH.",
        ),
    },
    toolchains = [VORN_TOOLCHAIN_TYPE],
    **VORN_TOOLCHAIN_TRANSITION
)

def vorn_build_stamp(name, stamp = -1, hidden = False, **kwargs):
    """A C library of the build's date and time, the unit that vorn stamp writes.

    A program that depends on it reads VORN_BUILD_DATE and VORN_BUILD_TIME through
    `#include <vorn/build_stamp.h>`, a header of the library itself, so the program depends
    directly on what it includes.

    Args:
      name: the library's name; the unit is `<name>_unit/build.c`.
      stamp: 1 stamps the time of the build, Bazel's BUILD_TIMESTAMP; 0 never does, and stamps
        SOURCE_DATE_EPOCH when --action_env=SOURCE_DATE_EPOCH=COUNT gives it, else 1 January
        1970 00:00:00; -1, the default, stamps the build's time under --stamp alone, as Bazel's
        own rules.
      hidden: keep the names out of a shared library's exports (vorn stamp --hidden).
      **kwargs: passed on to the cc_library, such as visibility, or local_defines of
        VORN_BUILD_DATE=mylib_date for a library's names of its own; compatible_with,
        exec_compatible_with, features, tags, target_compatible_with and testonly go to the
        unit's rule too.
    """
    _vorn_stamp_unit(
        name = name + "_unit",
        hidden = hidden,
        stamp = stamp,
        visibility = ["//visibility:private"],
        **_inner_rule_attributes(kwargs)
    )
    cc_library(
        name = name,
        srcs = [":" + name + "_unit"],
        hdrs = [Label("//:include/vorn/build_stamp.h")],
        deps = [Label("//:headers")],
        **kwargs
    )
