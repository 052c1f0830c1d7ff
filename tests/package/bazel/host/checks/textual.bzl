"""textual_lists: fails the analysis unless each library's lists are textual headers alone."""

load("@rules_cc//cc/common:cc_info.bzl", "CcInfo")

def _textual_lists_impl(ctx):
    for library in ctx.attr.libraries:
        context = library[CcInfo].compilation_context
        lists = [header.short_path for header in context.direct_textual_headers]
        if not [path for path in lists if path.endswith("/o.c")]:
            fail("%s has no list among its textual headers: %s" % (library.label, lists))

        # An ordinary header is one that a header parse or a header module compiles on its
        # own, which an initializer list cannot be.
        headers = [header.short_path for header in context.direct_public_headers]
        if headers:
            fail("%s has lists as ordinary headers: %s" % (library.label, headers))
    return []

textual_lists = rule(
    implementation = _textual_lists_impl,
    doc = "Fails the analysis unless each of `libraries` has its lists as textual headers alone.",
    attrs = {
        "libraries": attr.label_list(
            mandatory = True,
            providers = [CcInfo],
            doc = "Libraries of vorn_palette.",
        ),
    },
)
