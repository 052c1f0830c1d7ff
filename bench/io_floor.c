/* The I/O floor of a converter: the fewest system calls that read o.pal through one 128 KiB block
   in user memory, as palconv does, and write as many bytes to o.c as the size given. Each block
   read adds its share of the output (a third more than was read) to what is owed, and o.c is
   written in whole blocks as that fills them, the rest at the end: one write a block of output,
   as any writer through one block needs. What palconv takes beyond this is its conversion.
     io_floor OUTPUT_BYTES           reads and writes in turn, as a converter does
     io_floor --plain OUTPUT_BYTES   reads all of o.pal, then writes o.c: the form the first is
                                     checked against */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define BLOCK_SIZE (128 * 1024)

static char block[BLOCK_SIZE];

/* Writes `size` bytes of the block to `out`, whole blocks then the rest; 0 on a failure. */
static int write_bytes(FILE *out, unsigned long long size) {
  while (size > 0) {
    const size_t chunk = size < BLOCK_SIZE ? (size_t)size : BLOCK_SIZE;
    if (fwrite(block, 1, chunk, out) != chunk) {
      return 0;
    }
    size -= chunk;
  }
  return 1;
}

int main(int argc, char **argv) {
  const int plain = argc == 3 && strcmp(argv[1], "--plain") == 0;
  unsigned long long left;
  unsigned long long owed = 0;
  FILE *in;
  FILE *out;
  size_t got;
  if (argc != 2 && !plain) {
    fputs("usage: io_floor [--plain] OUTPUT_BYTES\n", stderr);
    return 2;
  }
  left = strtoull(argv[argc - 1], NULL, 10);
  in = fopen("o.pal", "rb");
  out = fopen("o.c", "wb");
  if (in == NULL || out == NULL) {
    perror("io_floor");
    return 1;
  }
  setvbuf(in, NULL, _IONBF, 0);
  setvbuf(out, NULL, _IONBF, 0);
  while ((got = fread(block, 1, BLOCK_SIZE, in)) > 0) {
    owed += got + got / 3;
    if (owed > left) {
      owed = left;
    }
    if (!plain && owed >= BLOCK_SIZE) {
      const unsigned long long whole_blocks = owed - owed % BLOCK_SIZE;
      if (!write_bytes(out, whole_blocks)) {
        perror("io_floor");
        return 1;
      }
      owed -= whole_blocks;
      left -= whole_blocks;
    }
  }
  if (!write_bytes(out, left)) {
    perror("io_floor");
    return 1;
  }
  return fclose(in) != 0 || fclose(out) != 0;
}
