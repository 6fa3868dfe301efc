/*
 * Maps a device category code to the address of a member list, so the pointer is valid only while
 * the struct lives.
 */
#include "report/ReferenceLists.h"

OrderedMap* ReferenceLists::modelListOf(qint64 categoryCode)
{
    switch (categoryCode) {
    case 1: return &timermodel;
    case 10: case 15: case 16: case 17: return &startdevicemodel;
    case 20: return &finishcellmodel;
    case 30: return &photofinishmodel;
    case 40: return &startclockmodel;
    case 100: case 101: return &transpondermodel;
    case 102: case 103: return &transponderdecodermodel;
    case 110: case 111: return &heatstartgatemodel;
    case 130: return &videocameramodel;
    default: return nullptr;
    }
}

const OrderedMap* ReferenceLists::modelListOf(qint64 categoryCode) const
{
    // The cast only lets both overloads share one switch; the other overload changes nothing and
    // the result is const again.
    return const_cast<ReferenceLists*>(this)->modelListOf(categoryCode);
}
