#pragma once
// The manager's price overrides per material, kept in the default key-value container under
// "pricePerUnit_Materials" as one flat text of triples: id,price,use,id,price,use,...
// ("12,15.5,1,40,3.0,0": material 12 at 15.5 in force, material 40 at 3.0 not in force).
#include <QCoro/QCoroFwd>
#include <QList>
#include <QString>

#include <functional>

namespace vantora {

class KeyValueContainer;

struct PricePerUnitModification {
  qint64 materialId = 0;
  double price = 0.0;
  bool use = false;

  // Equal by material id.
  bool operator==(const PricePerUnitModification& other) const { return materialId == other.materialId; }
};

inline size_t qHash(const PricePerUnitModification& m, size_t seed = 0) { return ::qHash(m.materialId, seed); }

class PricePerUnitModificationRepository {
 public:
  static constexpr char kKey[] = "pricePerUnit_Materials";

  PricePerUnitModificationRepository();  // the default container
  explicit PricePerUnitModificationRepository(KeyValueContainer& container);

  // The stored overrides in stored order; a damaged part reads as 0 or false, never an error.
  QList<PricePerUnitModification> get() const;
  QCoro::Task<bool> save(QList<PricePerUnitModification> list);

  static QList<PricePerUnitModification> parse(const QString& text);
  static QString format(const QList<PricePerUnitModification>& list);

 private:
  KeyValueContainer& container_;
};

}  // namespace vantora
