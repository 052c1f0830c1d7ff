# vorn.m4 - find the vorn command for an Autotools host.   -*- Autoconf -*-
# serial 3 (vorn 1.0)

dnl Installed with vorn as share/aclocal/vorn.m4. aclocal finds it under the prefix it searches
dnl (where it was installed itself, and the directories of ACLOCAL_PATH); `aclocal --install`,
dnl as `autoreconf -i` runs it, copies it into the host's macro directory, so that the host's
dnl distribution carries it. Raise the serial whenever this file changes, so that --install takes
dnl the newer copy.

dnl VORN_PROG_VORN([MINIMUM-VERSION], [ACTION-IF-FOUND], [ACTION-IF-NOT-FOUND])
dnl ---------------------------------------------------------------------------
dnl Finds the vorn command, and the directory of <vorn/build_stamp.h>, and sets and substitutes
dnl
dnl   VORN         the command, as the rules of a Makefile.am call it: $(VORN) stamp $@
dnl   VORN_CFLAGS  the compiler flags of vorn.pc: -I and the header's directory
dnl
dnl The command is vorn.pc's variable "vorn" (pkg-config --variable=vorn vorn), with vorn.pc of
dnl MINIMUM-VERSION or newer when it is given. VORN given to configure (./configure
dnl VORN=/opt/vorn/bin/vorn) wins over vorn.pc, which then need not be there; a command name
dnl alone is looked for on PATH. VORN_CFLAGS given wins too, as with PKG_CHECK_MODULES. A
dnl space in the command's path is written "\ " in VORN, as pkg-config writes it, so that make
dnl and the shell read $(VORN) as one word; a VORN given with its spaces as they are
dnl (VORN='/opt/my tools/vorn') is taken as written and substituted in that form.
dnl
dnl The command is run once (vorn --version) to check that it is vorn, of MINIMUM-VERSION or
dnl newer; then ACTION-IF-FOUND runs. When there is none, or it does not run, configure stops
dnl and says what to set; with ACTION-IF-NOT-FOUND given, it says why instead, empties VORN and
dnl VORN_CFLAGS, and runs that action, so that a host can build without vorn.
AC_DEFUN([VORN_PROG_VORN],
[m4_ifndef([PKG_CHECK_VAR],
  [m4_fatal([VORN_PROG_VORN needs pkg.m4 of pkg-config 0.28 or newer: install pkg-config])])dnl
dnl The first description of a variable is the one --help shows, so this one comes before
dnl PKG_CHECK_VAR's.
AC_ARG_VAR([VORN], [the vorn command, overriding vorn.pc])dnl
AC_REQUIRE([PKG_PROG_PKG_CONFIG])dnl
dnl Each step runs while vorn_why is empty; the first that fails says why in it.
vorn_given=$VORN
vorn_why=
PKG_CHECK_MODULES([VORN], m4_ifval([$1], [[vorn >= $1]], [[vorn]]),
                  [vorn_pc=yes], [vorn_pc=no])
AS_IF([test "x$vorn_pc" = xyes], [PKG_CHECK_VAR([VORN], [vorn], [vorn])])
AS_IF([test "x$VORN" = x],
  [AS_IF([test "x$vorn_pc" = xyes],
         [vorn_why="vorn.pc names no vorn command"],
         [test -z "$PKG_CONFIG"],
         [vorn_why="there is no pkg-config to find vorn.pc with"],
         [vorn_why=$VORN_PKG_ERRORS])
   vorn_why="no vorn command]m4_ifval([$1], [[ of version $1 or newer]])[: $vorn_why
Set PKG_CONFIG_PATH to the directory of vorn.pc (/usr/local/share/pkgconfig for vorn installed
under /usr/local), or VORN to the vorn command, and run configure again."])
dnl make's rules depend on the program's file, so a name alone becomes its path.
AS_IF([test -z "$vorn_why"],
  [AS_CASE([$VORN], [*/*], [],
    [AC_PATH_PROG([VORN], [$VORN])
     AS_IF([test "x$VORN" = x],
       [vorn_why="VORN=$vorn_given: no such command on PATH; give the vorn command's full path"])])])
dnl A path that names a file as it stands is the path as written: its spaces become "\ " for
dnl make. Otherwise it is in make's form already, whose "\ " the run below reads back as spaces.
AS_IF([test -z "$vorn_why"],
  [AS_IF([test -f "$VORN"],
    [vorn_path=$VORN
     VORN=`AS_ECHO(["$vorn_path"]) | sed 's/ /\\\\ /g'`],
    [vorn_path=`AS_ECHO(["$VORN"]) | sed 's/\\\\ / /g'`])
   AC_MSG_CHECKING([whether $VORN is vorn]m4_ifval([$1], [[ $1 or newer]]))
   vorn_version=`"$vorn_path" --version 2>&AS_MESSAGE_LOG_FD`
   vorn_version=`expr "x$vorn_version" : 'xvorn \([[0-9]][[0-9.]]*\)$'`
   AS_IF([test "x$vorn_version" = x],
     [AC_MSG_RESULT([no])
      AS_IF([test "x$vorn_given" = x],
        [vorn_why="vorn.pc names $VORN, which does not run as vorn (\"--version\" printed no vorn
version). A vorn.pc reached through a symbolic link names the programs from the link's
directory: set PKG_CONFIG_PATH to the directory of the file itself, or VORN to the vorn command."],
        [vorn_why="VORN=$vorn_given does not run as vorn (\"--version\" printed no vorn version):
set VORN to the vorn command."])],
     [m4_ifval([$1],
       [AS_VERSION_COMPARE([$vorn_version], [$1],
          [AC_MSG_RESULT([no])
           vorn_why="$VORN is vorn $vorn_version; this project needs vorn $1 or newer"])])])])
AS_IF([test -z "$vorn_why"],
  [AC_MSG_RESULT([yes, $vorn_version])
   $2],
  [m4_ifval([$3],
    [AC_MSG_NOTICE([$vorn_why])
     VORN=
     VORN_CFLAGS=
     $3],
    [AC_MSG_ERROR([$vorn_why])])])
])dnl VORN_PROG_VORN
