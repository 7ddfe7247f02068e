#pragma once
// The name of the device user of the current sign-in, kept under "device_user_name" in the default
// key-value container. Written at sign-in, removed at every sign-out; nothing reads it back.
#include <QCoro/QCoroTask>
#include <QString>

namespace vantora {

class KeyValueContainer;

class IDeviceUserRepository {
 public:
  virtual ~IDeviceUserRepository() = default;
  // Completes when the name is on disk.
  virtual QCoro::Task<> save(QString name) = 0;
  // Starts the removal (visible at once; not waited for).
  virtual void remove() = 0;
};

class DeviceUserRepository : public IDeviceUserRepository {
 public:
  static constexpr char kKey[] = "device_user_name";

  DeviceUserRepository();  // over the default container
  explicit DeviceUserRepository(KeyValueContainer& container);

  QCoro::Task<> save(QString name) override;
  void remove() override;

 private:
  KeyValueContainer& container_;
};

}  // namespace vantora
