// The window's designed size is its outer size, frame included. The frame is known only
// once a window manager has framed the window, which may be after the first show.
#pragma once

#include <QSize>
#include <optional>

namespace zelvar {

/// The inner size that makes the outer size Designed, given the frame's extra size Frame
/// (outer minus inner); nullopt while no frame is known (a null Frame) and when the user
/// has already resized the window (Current is no longer Designed).
std::optional<QSize> InnerSizeForOuter(const QSize& Designed, const QSize& Current,
                                       const QSize& Frame);

}  // namespace zelvar
