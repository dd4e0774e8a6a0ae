// Room to grow in a buffer of megabytes that is edited in place (a text, a result). An
// edit that outgrows the buffer moves it whole into newly allocated memory, and the first
// touch of each new page is a page fault: for megabytes, a frame or more. With an eighth
// to spare, the keystrokes after a paste or a new text move only the tail, in place.
#pragma once

namespace zelvar {

/// Makes room in Buffer for Size elements, with an eighth more where it must grow.
template <class TBuffer, class TSize>
void ReserveToGrow(TBuffer& Buffer, TSize Size) {
  if (Buffer.capacity() < Size) Buffer.reserve(Size + Size / 8);
}

/// Gives Buffer an eighth of its size to spare where less than half of that is left.
template <class TBuffer>
void KeepRoomToGrow(TBuffer& Buffer) {
  const auto size = Buffer.size();
  if (Buffer.capacity() - size < size / 16) Buffer.reserve(size + size / 8);
}

}  // namespace zelvar
