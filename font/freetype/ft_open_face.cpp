#include "ft_open_face.h"

#include "freetype_library.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zelvar {
namespace {

// The names come from FreeType's own table of errors, built here because Debian's
// FreeType is compiled without FT_Error_String.
struct TFreeTypeError {
  int Code;
  const char* Text;
};
// clang-format off
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
constexpr TFreeTypeError kFreeTypeErrors[] =
#include FT_ERRORS_H
    // clang-format on

    const char * KindOfFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// FreeType reads the file that was checked, mapped as FreeType maps a file it opens
// itself, so that the path cannot be swapped for a pipe between the check and the reading.
void CloseStream(FT_Stream stream) {
  ::munmap(stream->descriptor.pointer, stream->size);
  delete stream;
}

}  // namespace

std::string FreeTypeErrorText(FT_Error error) {
  // Without module error codes the whole value is the base code; with them, its low byte.
  const int base = error & 0xFF;
  char code[16];
  std::snprintf(code, sizeof code, "0x%02X", base);
  for (const TFreeTypeError& e : kFreeTypeErrors) {
    if (e.Text != nullptr && e.Code == base) {
      return std::string(e.Text) + " (FreeType error " + code + ")";
    }
  }
  return std::string("FreeType error ") + code;
}

FT_Face OpenFontFace(FT_Library library, const std::string& path, int faceIndex,
                     std::string* error) {
  const auto fail = [&](const std::string& message) -> FT_Face {
    if (error) *error = message;
    return nullptr;
  };
  // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const std::string cause =
        S_ISREG(info.st_mode) || info.st_mode == 0
            ? std::string(std::strerror(errno))
            : std::string("it is ") + KindOfFile(info.st_mode) + ", not a font file";
    ::close(fd);
    return fail(cause);
  }
  if (info.st_size == 0) {
    ::close(fd);
    return fail("not a font file (it is empty)");
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  const int mapError = errno;
  ::close(fd);
  if (mapped == MAP_FAILED) return fail(std::strerror(mapError));
  // FreeType owns the stream from here: it closes it when the face goes, or at once when
  // the face cannot be opened.
  auto* stream = new FT_StreamRec{};
  stream->base = static_cast<unsigned char*>(mapped);
  stream->size = static_cast<unsigned long>(size);
  stream->descriptor.pointer = mapped;
  stream->close = CloseStream;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  FT_Face face = nullptr;
  const FT_Error opened = FreeType()->OpenFace(library, &args, faceIndex, &face);
  if (opened == FT_Err_Unknown_File_Format) return fail("not a font file (unknown file format)");
  // What FreeType reports when its drivers read past the end of a file too short to be
  // any font.
  if (opened == FT_Err_Invalid_Stream_Operation) {
    return fail("not a font file, or one cut short (FreeType read past its end)");
  }
  if (opened != 0) return fail("FreeType cannot load it: " + FreeTypeErrorText(opened));
  return face;
}

}  // namespace zelvar
