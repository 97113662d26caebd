#!/bin/sh
# Fails when a deliverable imports anything but Windows system DLLs. Buzz's dsplib.dll above all
# is no import: it lies in Buzz's folder, on no host's search path, and the plug-ins load it from
# there as they run; a plug-in importing it would not load in a host that has it nowhere else.
# A file that is not there fails too, by name: it was not built.
system='kernel32|user32|gdi32|advapi32|shell32|ole32|comctl32|comdlg32|msvcrt'
allowed="^($system)\.dll\$"
status=0
for dll in "$@"; do
  [ -f "$dll" ] || { echo "$dll: missing: it was not built, so its imports cannot be checked"; status=1; continue; }
  # The 64-bit objdump reads 32-bit and 64-bit modules alike.
  imports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  [ -n "$imports" ] || { echo "$dll: no import table found"; status=1; continue; }
  for name in $imports; do
    echo "$name" | grep -Eq "$allowed" || { echo "$dll imports $name"; status=1; }
  done
  echo "$dll imports: $(echo $imports)"
done
exit $status
