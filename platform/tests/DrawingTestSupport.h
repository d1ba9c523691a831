#pragma once
// Shared by the drawing, printing and PDF tests (here and in the print and
// PDF-creator folders): a fresh folder per test, the real PDF readers run
// with an argument vector, and pictures compared pixel by pixel. Every PDF
// a test leaves in its folder must pass `qpdf --check`.

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brassel-draw-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
    }
    void TearDown() override {
        ExpectEveryPdfChecks();
        // Kept for a look when the environment asks for it.
        if (!std::getenv("BRASSEL_KEEP_DRAWINGS")) std::filesystem::remove_all(FFolder);
    }
    std::string PathOf(const std::string& name) const { return FFolder + "/" + name; }
    // Files that do not start as a PDF (a placeholder a test wrote) are
    // not PDFs the code wrote.
    void ExpectEveryPdfChecks() const;
    std::string FFolder;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TProgramResult {
    int ExitCode = -1;
    std::string Output;  // standard output
};

// Runs a program found on PATH with these arguments; standard error goes to
// /dev/null.
inline TProgramResult RunProgram(const std::vector<std::string>& args) {
    TProgramResult result;
    int pipes[2];
    if (pipe(pipes) != 0) return result;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipes[1], 1);
        close(pipes[0]);
        close(pipes[1]);
        if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipes[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipes[0], buffer, sizeof buffer)) > 0) result.Output.append(buffer, static_cast<size_t>(n));
    close(pipes[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The first page of a PDF as pixels at `dpi`, through poppler's pdftoppm;
// null when it fails. The caller destroys the surface.
inline cairo_surface_t* RenderPdfPage(const std::string& pdf, int dpi, int page = 1) {
    const std::string prefix = pdf + "-render";
    auto run = RunProgram({"pdftoppm", "-png", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                           std::to_string(page), "-singlefile", pdf, prefix});
    if (run.ExitCode != 0) return nullptr;
    cairo_surface_t* image = cairo_image_surface_create_from_png((prefix + ".png").c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

// The share of pixels (0 … 1) of `a` that `b` does not match within one
// pixel: no pixel of `b` at most one step away has every channel within
// `delta`. 1 when the sizes differ.
inline double DifferingShare(cairo_surface_t* a, cairo_surface_t* b, int delta) {
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 1;
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    auto pixel = [](cairo_surface_t* s, int x, int y) {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                 y * cairo_image_surface_get_stride(s))[x];
    };
    auto close = [delta](uint32_t p, uint32_t q) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > delta)
                return false;
        return true;
    };
    long differing = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h) matched = close(pixel(a, x, y), pixel(b, nx, ny));
                }
            differing += !matched;
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(w) * h);
}

// The share of dark pixels (any channel below 128) in a rectangle.
inline double DarkShare(cairo_surface_t* image, int left, int top, int right, int bottom) {
    cairo_surface_flush(image);
    long dark = 0, all = 0;
    for (int y = top; y < bottom; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) +
                                                            y * cairo_image_surface_get_stride(image));
        for (int x = left; x < right; ++x, ++all)
            if (((row[x] >> 16) & 0xFF) < 128 || ((row[x] >> 8) & 0xFF) < 128 || (row[x] & 0xFF) < 128) ++dark;
    }
    return all ? static_cast<double>(dark) / all : 0;
}

inline void DrawingTest::ExpectEveryPdfChecks() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FFolder, error)) {
        if (!entry.is_regular_file() || ReadBytes(entry.path()).rfind("%PDF-", 0) != 0) continue;
        EXPECT_EQ(RunProgram({"qpdf", "--check", entry.path()}).ExitCode, 0) << "qpdf --check " << entry.path();
    }
}
