import QtQuick

// A picture of an activity or its sponsor through the network image cache; a missing or broken one shows
// the app's icon instead.
Image {
    id: picture
    property string url: ""
    property bool broken: false
    onUrlChanged: picture.broken = false
    onStatusChanged: if (picture.status === Image.Error) picture.broken = true
    fillMode: Image.PreserveAspectFit
    source: picture.url === "" || picture.broken ? "qrc:/Vantora/assets/images/app_icon.svg"
                                                 : "image://network/" + encodeURIComponent(picture.url)
}
