/*
 * Answers metric queries from a fixed table, except for the screen's width and height.
 */
#include "platform/windows/SystemMetrics.h"

#include "platform/windows/Forms.h"

namespace {

struct TMetric {
    int Index;
    int Value;
};

// The light theme at 96 pixels per inch.
constexpr TMetric Metrics[] = {
    {SM_CXVSCROLL, 17},  {SM_CYHSCROLL, 17},  {SM_CYVSCROLL, 17}, {SM_CXHSCROLL, 17},
    {SM_CYVTHUMB, 17},   {SM_CXHTHUMB, 17},   {SM_CYCAPTION, 23}, {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},    {SM_CXDLGFRAME, 3},  {SM_CYDLGFRAME, 3}, {SM_CYMENU, 20},
    {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4}, {SM_CXEDGE, 2},     {SM_CYEDGE, 2},
};

}  // namespace

int GetSystemMetrics(int index) {
    // The screen's size is read through Screen on each call rather than stored, so Screen must
    // exist before either index is asked for.
    if (index == SM_CXSCREEN) return Screen->Width();
    if (index == SM_CYSCREEN) return Screen->Height();
    for (const auto& m : Metrics)
        if (m.Index == index) return m.Value;
    return 0;
}

unsigned GetDoubleClickTime() { return 500; }
