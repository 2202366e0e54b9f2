; DOOR.CTL - the door kit settings that Tolvane /U reads at its start.
; A line whose first or second character is ";" is a comment; so are
; empty lines. One keyword a line, then its value; letter case does not
; matter in keywords. Keywords not listed here keep their defaults.
;
; The sysop and board names, for the kit's own records.
SYSOPFIRST John
SYSOPLAST Doe
BBSNAME The Motley Board
;
; Tolvane always runs in local mode; LOCAL is the type to keep.
BBSTYPE LOCAL
;
; Colours of the kit's status line: light grey on blue.
STATUS ON
STATFORE 7
STATBACK 1
;
; COLOR for a colour screen, MONO for a monochrome one.
COLOR
;
; Minutes the door may run; the update takes seconds.
MAXTIME 999
