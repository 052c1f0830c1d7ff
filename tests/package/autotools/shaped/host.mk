# A host of its own shape, built with make alone: a static library and a program, with the host's
# include path and flag in CPPFLAGS. The check writes it as the Makefile, with the README's Make
# block in place of the marker line.
CPPFLAGS = -Iinclude -DHOST_LEVEL=7

all: palette_demo

palette_demo: main.o gen/build.o libgreet.a
	$(CC) $(CFLAGS) $(LDFLAGS) -o $@ main.o gen/build.o libgreet.a

libgreet.a: src/greet.o
	$(AR) $(ARFLAGS) $@ src/greet.o

clean:
	rm -rf gen palette_demo main.o src/greet.o libgreet.a

# vorn: the README's Make block
.PHONY: all clean
