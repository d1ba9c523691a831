#pragma once
// Private to the drawing files: the faces behind the canvas's fonts. A font
// name is mapped to a stand-in family (the Liberation faces are
// metric-compatible with the faces the system's layouts were made with),
// matched through fontconfig and opened with FreeType once per process for
// each font file and style, so every name that leads to the same file
// shares one face (and a PDF gets one subset of it); the metrics that
// Windows-style text placement needs are read from the face's own tables.

#include <string>

typedef struct _cairo_font_face cairo_font_face_t;

struct TFontFaceInfo {
    cairo_font_face_t* Face = nullptr;  // owned by the process-wide cache
    double UnitsPerEm = 2048;
    double Ascent = 1854;             // the cell above the baseline
    double Descent = 434;             // the cell below it
    double UnderlinePosition = -217;  // top of the underline, above the baseline
    double UnderlineThickness = 150;
    double StrikeoutPosition = 530;
    double StrikeoutThickness = 102;
    bool FixedPitch = false;
};

// The family the platform's face name stands for ("Arial" -> the sans
// stand-in, "Default" and "MS Sans Serif" too).
std::string StandInFamily(const std::string& faceName);

// The face of the name, weight and slant; never null (fontconfig always
// answers with some face). Thread-safe.
const TFontFaceInfo& FindFontFace(const std::string& faceName, bool bold, bool italic);
