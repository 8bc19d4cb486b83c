// Plain modal boxes. Each unlocks the input first and shows its text literally.
#pragma once

#include "platform/error.h"

#include <optional>

namespace widgets {

/// An empty title gives the program's name.
void showMessage(const QString& text, const QString& title = {});

enum class Answer { Yes, No };

/// "Sim" or "Não". Enter takes `preselected` and Esc says no.
bool askYesNo(const QString& text, const QString& title = {}, Answer preselected = Answer::Yes);

/// Nothing when cancelled.
std::optional<QString> askText(const QString& title, const QString& prompt, const QString& initial = {});
/// An existing file in `folder` matching `filter`; nothing when cancelled.
std::optional<QString> askFile(const QString& title, const QString& folder, const QString& filter);

} // namespace widgets
