# What a sysop could run instead of "tolvane /U": tally the posting
# actions (posting, reply, add) behind the log's marker line under the
# caller named by the nearest name line above them, the date cut off the
# name. Run with LC_ALL=C; prints "name<TAB>count" per caller.
{ sub(/\r$/, "") }
!marked { if ($0 == "\257") marked = 1; next }
/posting|reply|add/ { if (named) count[name]++; next }
/read/ { next }
{
  name = $0
  sub(/ [0-9]+\/.*/, "", name)
  named = 1
  if (!(name in count)) count[name] = 0
}
END { for (n in count) print n "\t" count[n] }
