# The host of host.mk with the README's Make block at the top of its Makefile, before the
# Makefile's own first rule, its program, which `make` with no goal must still build.
# vorn: the README's Make block
CPPFLAGS = -Iinclude -DHOST_LEVEL=7

palette_demo: main.o gen/build.o libgreet.a
	$(CC) $(CFLAGS) $(LDFLAGS) -o $@ main.o gen/build.o libgreet.a

libgreet.a: src/greet.o
	$(AR) $(ARFLAGS) $@ src/greet.o

clean:
	rm -rf gen palette_demo main.o src/greet.o libgreet.a

.PHONY: clean
