#pragma once
// The reference lists of a test program: the test windows read them and the test's database
// services fill them (as the application's one instance of each).
#include "report/ReferenceLists.h"
#include "widgets/PickerState.h"

inline ReferenceLists& testLists()
{
    static ReferenceLists lists;
    return lists;
}

// The device pickers' state shared by a test program's windows.
inline PickerState& testPickerState()
{
    static PickerState state;
    return state;
}
