#pragma once
// TSqlEdit: the editor on one editor page. It knows what it shows: a stored
// unit (owner, name, DBMS_DEBUG namespace) or a script (namespace 0, no name),
// and the file a script was read from or saved to. It carries the debugger's
// per-editor state: breakpoints by line, watched variables and the line where
// execution stands.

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

  TSqlEdit(QWidget* page, const QString& unitOwner, const QString& unitName, int32_t nameSpace,
           const QString& fileName);
  ~TSqlEdit() override;

  // Called first thing in the destructor, so the owner of the editor list can
  // drop the editor while it is still whole.
  std::function<void(TSqlEdit*)> OnDestroying;

  int32_t CurrentLine = 0;
  QString FileName;

  // What the debugger asks of the editor of a source.
  std::string SourceText() const override;
  void PaintBreakpointLine(int32_t line) override { PaintLine(line, line == CurrentLine); }
  void ShowExecutionLine(int32_t line) override { SetCurrentLine(line); }
  void HideExecutionLine() override { ClearCurrentLine(); }

  // Colours a 1-based line by its two marks: purple when it is the current
  // line and has a breakpoint, grey when only current, red when only a
  // breakpoint, the automatic background otherwise. Lines below 1 are ignored.
  void PaintLine(int32_t line, bool isCurrent);
  // Marks the line where execution stands and brings it into view.
  void SetCurrentLine(int32_t line);
  // Removes the execution-line mark, if there is one.
  void ClearCurrentLine();
  // The dictionary object types this editor's unit can have, as an SQL IN-list.
  QString ObjectTypeList() const;
  // The text up to its first space; empty when there is none.
  QString LeadingWord() const;
};
