#pragma once
// Grid settings that the parameter sets and the data layer pass to the
// controls' grids without knowing the grids themselves.

enum TMGridMode { mgmStatic, mgmNormal, mgmPreferEdit };

enum TMGridStyle { mgsCellSelect, mgsRowSelect, mgsMultiRowSelect };

// The navigation commands a grid answers.
enum TMGridNavigation {
    mgnNoMove,
    mgnEnter,
    mgnClick,
    mgnDblClick,
    mgnReturn,
    mgnNext,
    mgnPrevious,
    mgnLeft,
    mgnRight,
    mgnUp,
    mgnDown,
    mgnPgLeft,
    mgnPgRight,
    mgnPgUp,
    mgnPgDown,
    mgnScrollLeft,
    mgnScrollRight,
    mgnScrollUp,
    mgnScrollDown,
    mgnScrollFirstCol,
    mgnScrollLastCol,
    mgnScrollFirstRow,
    mgnScrollLastRow,
    mgnFirstCol,
    mgnLastCol,
    mgnFirstRow,
    mgnLastRow,
    mgnFirstCell,
    mgnLastCell,
    mgnEditAccepted,
    mgnEditCancelled,
};
