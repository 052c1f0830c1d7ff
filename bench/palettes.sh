# What the host benchmarks share, sourced by them: the palettes every host converts.

# write_palettes DIR COUNT LINES: COUNT palettes p1.pal ... in DIR, LINES entries each with CR LF
# ends, from a fixed seed, so that every host and every run converts the same bytes.
write_palettes() {
  mkdir -p "$1"
  mawk -v n="$2" -v lines="$3" -v dir="$1" 'BEGIN {
    srand(20261221)
    for (p = 1; p <= n; p++) {
      file = dir "/p" p ".pal"
      for (i = 0; i < lines; i++)
        printf "%d %d %d\r\n", int(rand() * 256), int(rand() * 256), int(rand() * 256) > file
      close(file)
    }
  }'
}
