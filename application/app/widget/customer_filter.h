#pragma once
// The customer filter and tag choices: the selection value, and the working state of the two dialogs
// (dialogs/CustomerFilter.qml and dialogs/CustomerTag.qml bind to these; the rules live here).
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vantora {

struct CustomerFilterSelection {
  std::optional<QString> grade;  // "NORMAL", "RECURRING" or "VIP"
  std::optional<QString> type;   // "ORDIRADY" or "JURISTIC"
  std::optional<qint64> tagId;

  struct Change {
    std::optional<QString> grade;
    std::optional<QString> type;
    std::optional<qint64> tagId;
    bool clearGrade = false;
    bool clearType = false;
    bool clearTag = false;
  };

  bool isEmpty() const { return !grade && !type && !tagId; }
  // A clear flag removes its field; otherwise a given value replaces it, and the rest stays.
  CustomerFilterSelection copyWith(const Change& change) const;
  // How many criteria are set.
  int activeCount() const { return (grade ? 1 : 0) + (type ? 1 : 0) + (tagId ? 1 : 0); }

  // The dialog's form: {"grade", "type", "tagId"}, an absent field left out.
  QVariantMap toVariant() const;
  static CustomerFilterSelection fromVariant(const QVariant& value);
  bool operator==(const CustomerFilterSelection&) const = default;
};

// The filter dialog's working copy; handed back only on confirm.
class CustomerFilterState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant initial READ initial WRITE setInitial NOTIFY changed)
  Q_PROPERTY(QString grade READ grade NOTIFY changed)
  Q_PROPERTY(QString type READ type NOTIFY changed)
  Q_PROPERTY(QVariant tagId READ tagId NOTIFY changed)
  Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
  Q_PROPERTY(QVariantMap selection READ selection NOTIFY changed)

 public:
  using QObject::QObject;

  QVariant initial() const { return initial_; }
  void setInitial(const QVariant& value);
  QString grade() const { return working_.grade.value_or(QString()); }
  QString type() const { return working_.type.value_or(QString()); }
  QVariant tagId() const { return working_.tagId ? QVariant(*working_.tagId) : QVariant(); }
  bool isEmpty() const { return working_.isEmpty(); }
  QVariantMap selection() const { return working_.toVariant(); }
  const CustomerFilterSelection& working() const { return working_; }

  // An empty text chooses "all" (clears the field).
  Q_INVOKABLE void chooseGrade(const QString& grade);
  Q_INVOKABLE void chooseType(const QString& type);
  // Null or undefined chooses "all".
  Q_INVOKABLE void chooseTag(const QVariant& tagId);
  Q_INVOKABLE void clear();

 signals:
  void changed();

 private:
  void set(const CustomerFilterSelection& next);
  QVariant initial_;
  CustomerFilterSelection working_;
};

// The tag dialog: search, the visible tags, and at most `maximum` chosen ids.
class CustomerTagState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Each tag: {"id", "name", "color" (may be absent), "isGlobal", "description"}.
  Q_PROPERTY(QVariantList tags READ tags WRITE setTags NOTIFY changed)
  Q_PROPERTY(QVariantList initialIds READ initialIds WRITE setInitialIds NOTIFY changed)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  Q_PROPERTY(QVariantList visibleTags READ visibleTags NOTIFY changed)
  Q_PROPERTY(QVariantList chosenIds READ chosenIds NOTIFY changed)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
  Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY changed)

 public:
  static constexpr int kMaximum = 10;
  using QObject::QObject;

  // Blanks and leading "#" signs go, inner white space becomes one blank, letters go lower case.
  static QString normalize(const QString& text);

  QVariantList tags() const { return tags_; }
  void setTags(const QVariantList& tags);
  QVariantList initialIds() const { return initialIds_; }
  void setInitialIds(const QVariantList& ids);
  QString search() const { return search_; }
  void setSearch(const QString& text);
  QVariantList visibleTags() const;
  QVariantList chosenIds() const;
  QString errorMessage() const { return error_; }
  // The note shown when no tag is visible.
  QString emptyNote() const;
  const QSet<qint64>& chosen() const { return working_; }

  Q_INVOKABLE bool isChosen(const QVariant& id) const;
  Q_INVOKABLE void toggle(const QVariant& id);

 signals:
  void changed();

 private:
  QVariantList tags_;
  QVariantList initialIds_;
  QString search_;
  QSet<qint64> working_;
  QString error_;
};

}  // namespace vantora
