#!/bin/sh
# Fails when a plug-in DLL imports anything but Windows system DLLs and Buzz's dsplib.dll.
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|comctl32|comdlg32|msvcrt|dsplib)\.dll$'
status=0
for dll in "$@"; do
  imports=$(i686-w64-mingw32-objdump -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  [ -n "$imports" ] || { echo "$dll: no import table found"; status=1; continue; }
  for name in $imports; do
    echo "$name" | grep -Eq "$allowed" || { echo "$dll imports $name"; status=1; }
  done
  echo "$dll imports: $(echo $imports)"
done
exit $status
