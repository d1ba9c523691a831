#include "platform/detail/FontFaces.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cctype>
#include <map>
#include <mutex>
#include <tuple>

namespace {

std::string Lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct TFaceCache {
    std::mutex Lock;
    FT_Library Library = nullptr;
    // A configuration of our own, freed at exit: matching is done once per
    // face, and fontconfig's default configuration is never freed.
    FcConfig* Config = nullptr;
    // One face per font file, face index and synthesized style, however
    // many names lead to it: cairo embeds one subset per face it is given,
    // so "Arial" and "MS Sans Serif" opening the same file twice would put
    // the same font into a PDF twice.
    std::map<std::tuple<std::string, int, unsigned>, TFontFaceInfo> Faces;
    // The face each requested name, weight and slant resolved to.
    std::map<std::tuple<std::string, bool, bool>, const TFontFaceInfo*> Names;
    TFontFaceInfo Fallback;  // when nothing can be opened at all

    TFaceCache() {
        Config = FcInitLoadConfigAndFonts();
        FT_Init_FreeType(&Library);
    }
};

struct TConfigRelease {
    ~TConfigRelease();
} ConfigRelease;

// Never destroyed: faces are handed out for the life of the process, also
// to canvases that static objects free late.
TFaceCache* TheCache = nullptr;
std::once_flag CacheMade;

TFaceCache& Cache() {
    std::call_once(CacheMade, [] { TheCache = new TFaceCache; });
    return *TheCache;
}

void ReadMetrics(FT_Face face, TFontFaceInfo& info) {
    info.UnitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    info.Ascent = face->ascender;
    info.Descent = -face->descender;
    info.UnderlinePosition = face->underline_position;
    info.UnderlineThickness = face->underline_thickness > 0 ? face->underline_thickness : info.UnitsPerEm / 20;
    info.StrikeoutPosition = info.UnitsPerEm / 4;
    info.StrikeoutThickness = info.UnderlineThickness;
    info.FixedPitch = FT_IS_FIXED_WIDTH(face);
    // The cell of a Windows font is its "win" ascent and descent, which the
    // stand-in faces copy from the faces they replace.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            info.Ascent = os2->usWinAscent;
            info.Descent = os2->usWinDescent;
        }
        if (os2->yStrikeoutSize > 0) {
            info.StrikeoutPosition = os2->yStrikeoutPosition;
            info.StrikeoutThickness = os2->yStrikeoutSize;
        }
    }
}

// What fontconfig chose for a family, weight and slant.
struct TFaceMatch {
    std::string File;
    int Index = 0;
    unsigned Synthesize = 0;  // CAIRO_FT_SYNTHESIZE_* for a missing bold or italic face
};

bool MatchFace(FcConfig* config, const std::string& family, bool bold, bool italic, TFaceMatch& found) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &found.Index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    if (file) found.File = reinterpret_cast<const char*>(file);
    // A family without a bold or italic face is emboldened or slanted.
    if (bold && weight < FC_WEIGHT_DEMIBOLD) found.Synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (italic && slant == FC_SLANT_ROMAN) found.Synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    FcPatternDestroy(match);
    return !found.File.empty();
}

TFontFaceInfo OpenFace(FT_Library library, const TFaceMatch& match) {
    TFontFaceInfo info;
    FT_Face face = nullptr;
    if (FT_New_Face(library, match.File.c_str(), match.Index, &face) != 0) return info;
    ReadMetrics(face, info);
    info.Face = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (match.Synthesize) cairo_ft_font_face_set_synthesize(info.Face, match.Synthesize);
    return info;
}

TConfigRelease::~TConfigRelease() {
    if (!TheCache) return;
    std::lock_guard guard(TheCache->Lock);
    if (TheCache->Config) FcConfigDestroy(TheCache->Config);
    TheCache->Config = nullptr;
}

}  // namespace

std::string StandInFamily(const std::string& faceName) {
    static const std::map<std::string, std::string> StandIns = {
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"microsoft sans serif", "Liberation Sans"},
        {"tahoma", "Liberation Sans"},
        {"default", "Liberation Sans"},
        {"", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"ms serif", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
    };
    auto found = StandIns.find(Lower(faceName));
    return found == StandIns.end() ? faceName : found->second;
}

const TFontFaceInfo& FindFontFace(const std::string& faceName, bool bold, bool italic) {
    auto& cache = Cache();
    std::lock_guard guard(cache.Lock);
    auto name = std::make_tuple(Lower(faceName), bold, italic);
    if (auto known = cache.Names.find(name); known != cache.Names.end()) return *known->second;
    TFaceMatch match;
    const TFontFaceInfo* info = nullptr;
    if (cache.Config && MatchFace(cache.Config, StandInFamily(faceName), bold, italic, match)) {
        auto key = std::make_tuple(match.File, match.Index, match.Synthesize);
        auto opened = cache.Faces.find(key);
        if (opened == cache.Faces.end()) {
            TFontFaceInfo face = OpenFace(cache.Library, match);
            if (face.Face) opened = cache.Faces.emplace(key, face).first;
        }
        if (opened != cache.Faces.end()) info = &opened->second;
    }
    if (!info) {
        if (!cache.Fallback.Face)
            cache.Fallback.Face =
                cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        return cache.Fallback;
    }
    cache.Names.emplace(name, info);
    return *info;
}
