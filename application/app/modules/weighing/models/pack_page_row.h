#pragma once
// One row of the pack page, already as text: the controller builds it from a pack, the view binds.
#include <QMetaType>
#include <QString>

namespace vantora {

struct PackPageRow {
  Q_GADGET
  Q_PROPERTY(qint64 packId MEMBER packId)
  Q_PROPERTY(QString dateText MEMBER dateText)
  Q_PROPERTY(QString iconPath MEMBER iconPath)
  Q_PROPERTY(QString volumeText MEMBER volumeText)
  Q_PROPERTY(QString remark MEMBER remark)
  Q_PROPERTY(QString image MEMBER image)  // empty: the placeholder shows
  Q_PROPERTY(bool checked MEMBER checked)
  Q_PROPERTY(bool pending MEMBER pending)  // grey mark, not togglable

 public:
  qint64 packId = 0;
  QString dateText;
  QString iconPath;
  QString volumeText;
  QString remark;
  QString image;
  bool checked = false;
  bool pending = false;
};

}  // namespace vantora
