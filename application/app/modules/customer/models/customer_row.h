#pragma once
// One row of the customer list as the view draws it; the record itself stays in the controller.
#include <QMetaType>
#include <QString>

namespace vantora {

struct CustomerRow {
  Q_GADGET
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(bool isMember MEMBER isMember)
  Q_PROPERTY(int tagCount MEMBER tagCount)
  Q_PROPERTY(bool canTag MEMBER canTag)
  Q_PROPERTY(QString gradeText MEMBER gradeText)
  Q_PROPERTY(QString gradeKey MEMBER gradeKey)

 public:
  QString name;
  bool isMember = false;  // a linked member-app account
  int tagCount = 0;
  bool canTag = false;    // has an id, and the shop is online
  QString gradeText;      // Thai in every language
  QString gradeKey;       // "RECURRING", "VIP", "NORMAL" or "" without a grade: the chip's colour
  bool operator==(const CustomerRow&) const = default;
};

}  // namespace vantora
