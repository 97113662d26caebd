// Resource and control ids shared by the resource script and the dialogs' code.
#pragma once

#define IDD_ATTRIBUTES 101
#define IDD_ABOUT 102
#define IDB_LOGO 107
#define IDD_MAPPING 108

// Mapping
#define IDC_UNMAP 3
#define IDC_CHANNEL 1004
#define IDC_SCALE 1006
#define IDC_OCTAVE 1007
#define IDC_OCTAVE_LABEL 1008
#define IDC_NOTE 1009

// Attributes
#define IDC_SET 1000
#define IDC_VALUE 1001
#define IDC_LIST 1002
#define IDC_VALUE_LABEL 1010

// About (the list is IDC_LIST too)
#define IDC_FLAGS 1003

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
