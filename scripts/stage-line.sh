# Sourced by run-tests.sh and run-fuzzers.sh: one summary line per stage, with its time.
minutes() {  # minutes SECONDS
  printf '%dm%02ds' $(($1 / 60)) $(($1 % 60))
}

stage_line() {  # stage_line passed|FAILED NAME SECONDS [DETAIL]
  printf '%-6s  %-28s %7s  %s\n' "$1" "$2" "$(minutes "$3")" "${4:-}" | sed 's/ *$//'
}
