// The file dialog of Open and Save result. Qt's own dialog (where the desktop offers none)
// opens at the size of its parts and leaves the file's size, type and date cut short,
// all the more in Arabic, and draws its buttons' captions against their edges: this one
// opens wide enough, fits those columns to what they show, and shows captions alone.
#pragma once

#include <QFileDialog>
#include <QString>

namespace zelvar {

/// Asks for a file to open (an existing one) or to save to (asking before one is
/// replaced), starting in Folder and offering Filter; an empty path when the user cancels.
QString AskFilePath(QWidget* Parent, const QString& Title, const QString& Folder,
                    const QString& Filter, QFileDialog::AcceptMode Mode);

}  // namespace zelvar
