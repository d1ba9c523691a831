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
    std::map<std::tuple<std::string, bool, bool>, TFontFaceInfo> Faces;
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

TFontFaceInfo OpenFace(FcConfig* config, FT_Library library, const std::string& family, bool bold, bool italic) {
    TFontFaceInfo info;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return info;
    FcChar8* file = nullptr;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FT_Face face = nullptr;
    if (file && FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0) {
        ReadMetrics(face, info);
        info.Face = cairo_ft_font_face_create_for_ft_face(face, 0);
        // A family without a bold or italic face is emboldened or slanted.
        unsigned synthesize = 0;
        if (bold && weight < FC_WEIGHT_DEMIBOLD) synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
        if (italic && slant == FC_SLANT_ROMAN) synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
        if (synthesize) cairo_ft_font_face_set_synthesize(info.Face, synthesize);
    }
    FcPatternDestroy(match);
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
    auto key = std::make_tuple(Lower(faceName), bold, italic);
    auto found = cache.Faces.find(key);
    if (found != cache.Faces.end()) return found->second;
    TFontFaceInfo info = cache.Config ? OpenFace(cache.Config, cache.Library, StandInFamily(faceName), bold, italic)
                                      : TFontFaceInfo{};
    if (!info.Face) {
        if (!cache.Fallback.Face)
            cache.Fallback.Face =
                cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        return cache.Fallback;
    }
    return cache.Faces.emplace(key, info).first->second;
}
