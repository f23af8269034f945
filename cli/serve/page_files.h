// The files of the page of `qtxfmt serve`, built into the command (a build
// step turns serve/page/ into a C++ source): nothing is read from disk or
// fetched at run time.
#pragma once

#include <cstddef>
#include <string_view>

namespace qtx::cli::serve {

struct PageFile {
    std::string_view path;  // "/", "/app.js", "/style.css"
    std::string_view type;  // the Content-Type it is served with
    std::string_view bytes;
};

// Every file of the page.
extern const PageFile kPageFiles[];
extern const std::size_t kPageFileCount;

// The file served at `path`; nullptr when there is none.
const PageFile *pageFile(std::string_view path);

}  // namespace qtx::cli::serve
