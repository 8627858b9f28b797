#pragma once
// TSqlEdit: the editor on one editor page. It knows what it shows: a stored
// unit (owner, name, DBMS_DEBUG namespace) or a script (namespace 0, no name),
// and the file a script was read from or saved to. It carries the debugger's
// per-editor state: breakpoints by line, watched variables and the line where
// execution stands, and marks lines by their background: red a breakpoint,
// grey the execution line, purple both. The marks are character formats of
// the text, so they travel with the characters when the text is edited,
// while breakpoints stay keyed by line number.
//
// Lines are counted from 1 here, as the server counts the lines of a unit.

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>

#include "debugger/debug_source.h"

class TSqlEdit : public QPlainTextEdit, public TDebugSource {
  Q_OBJECT

 public:
  // DBMS_DEBUG namespace numbers.
  static constexpr int32_t kNamespaceCursor = 0;
  static constexpr int32_t kNamespacePkgSpecOrToplevel = 1;
  static constexpr int32_t kNamespacePkgBody = 2;
  static constexpr int32_t kNamespaceTrigger = 3;

  // The page is the editor's owner and parent. The creator sets the look,
  // loads the text and records the editor in its list.
  TSqlEdit(QWidget* page, const QString& unitOwner, const QString& unitName, int32_t nameSpace,
           const QString& fileName);
  ~TSqlEdit() override;

  // Called first thing in the destructor, so the owner of the editor list can
  // drop the editor while it is still whole.
  std::function<void(TSqlEdit*)> OnDestroying;

  // 1-based line marked as where execution stands; 0 when none is.
  int32_t CurrentLine = 0;
  QString FileName;
  // Breakpoints, watches, identity and RunningScript are the debugger's
  // bookkeeping of this source (TDebugSource).

  // What the debugger asks of the editor of a source.
  std::string SourceText() const override;
  void PaintBreakpointLine(int32_t line) override { PaintLine(line, line == CurrentLine); }
  void ShowExecutionLine(int32_t line) override { SetCurrentLine(line); }
  void HideExecutionLine() override { ClearCurrentLine(); }

  bool HasBreakpoint(int32_t line) const;
  // Colours a 1-based line by its two marks: purple when it is the current
  // line and has a breakpoint, grey when only current, red when only a
  // breakpoint, the automatic background otherwise. The user's selection is
  // kept, except that painting the current line leaves the caret at its
  // start. Lines below 1 or past the last one are ignored.
  void PaintLine(int32_t line, bool isCurrent);
  // Moves the execution mark to the line and scrolls it into view.
  void SetCurrentLine(int32_t line);
  // Removes the execution mark, if there is one.
  void ClearCurrentLine();
  // Scrolls the 1-based line into view when it is not (see line_operations).
  void ScrollToLine(int32_t line);
  // Selects from a 1-based column of a 1-based line to the start of the next
  // line, its line break included; on the last line, to the end of the text.
  void SelectFromColumn(int32_t line, int32_t column);
  // The dictionary object types this editor's unit can have, as an SQL IN-list.
  QString ObjectTypeList() const;
  // The text up to its first space; empty when there is none.
  QString LeadingWord() const;
};
