/* The I/O floor of a converter: reads o.pal through one 128 KiB block in user memory, as palconv
   does, and writes as many bytes to o.c as the size given, through the same block. What palconv
   takes beyond this is its conversion.
     io_floor OUTPUT_BYTES */
#include <stdio.h>
#include <stdlib.h>

#define BLOCK_SIZE (128 * 1024)

static char block[BLOCK_SIZE];

int main(int argc, char **argv) {
  FILE *in;
  FILE *out;
  unsigned long long left;
  size_t got;
  if (argc != 2) {
    fputs("usage: io_floor OUTPUT_BYTES\n", stderr);
    return 2;
  }
  left = strtoull(argv[1], NULL, 10);
  in = fopen("o.pal", "rb");
  out = fopen("o.c", "wb");
  if (in == NULL || out == NULL) {
    perror("io_floor");
    return 1;
  }
  setvbuf(in, NULL, _IONBF, 0);
  setvbuf(out, NULL, _IONBF, 0);
  while ((got = fread(block, 1, BLOCK_SIZE, in)) > 0) {
    /* As much output as this block's share of the list, written as the block fills. */
    size_t put = got + got / 3;
    if (put > left) {
      put = (size_t)left;
    }
    while (put > 0) {
      const size_t chunk = put < BLOCK_SIZE ? put : BLOCK_SIZE;
      if (fwrite(block, 1, chunk, out) != chunk) {
        perror("io_floor");
        return 1;
      }
      put -= chunk;
      left -= chunk;
    }
  }
  while (left > 0) {
    const size_t chunk = left < BLOCK_SIZE ? (size_t)left : BLOCK_SIZE;
    if (fwrite(block, 1, chunk, out) != chunk) {
      perror("io_floor");
      return 1;
    }
    left -= chunk;
  }
  return fclose(in) != 0 || fclose(out) != 0;
}
