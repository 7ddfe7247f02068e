pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/login": language choice, logo, user name and the six password boxes, the sign-in button with its
// lock countdown, the offline sign-in, the contact link and the version. Every rule is the controller's.
Page {
    id: page
    required property LoginController controller

    // The window's width rather than the page's: while the page is completed it has its content's width, and
    // the logo was drawn at 220 px and again at 300 once the stack sized the page.
    readonly property bool wide: (page.Window.width > 0 ? page.Window.width : page.width) > 600
    readonly property int fieldWidth: Math.min(page.width - 48, 420)

    // Smoothed, as the boxes' rounded corners are: the screen's other rectangles then need no shader of
    // their own. Its edges lie on whole pixels, where it fills the same pixels.
    background: Rectangle { color: ThemeConfig.scaffoldBackground; antialiasing: true }

    Flickable {
        id: flick
        objectName: "loginScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        // Clipped only when it scrolls: a clip is a drawing state of its own for every material under it.
        clip: flick.contentHeight > flick.height

        ColumnLayout {
            id: column
            width: flick.width
            height: Math.max(implicitHeight, flick.height)
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 12
                Item { Layout.fillWidth: true }
                ComboBox {
                    id: language
                    objectName: "languageChoice"
                    textRole: "label"
                    valueRole: "code"
                    model: [
                        { code: "th", label: "ไทย" },
                        { code: "en", label: "English" },
                        { code: "my", label: "မြန်မာ" }
                    ]
                    Component.onCompleted: language.currentIndex = language.indexOfValue(Localizations.languageCode)
                    onActivated: Localizations.changeLocale(language.currentValue)
                    // The style's arrow (its 40 x 24 picture: a 10 x 5 triangle at 15, 10) drawn row by row as the picture
                    // has it, each row's two end pixels half covered: plain rectangles draw with what the screen already
                    // draws (a turned or clipped shape is a drawing state of its own), and the first screen makes no
                    // picture atlas for a 1 KB picture. A row a device pixel high, as the style's larger pictures have it.
                    // The arrow's ink, its rows' half-covered ends, and a row's height.
                    readonly property color arrowInk: language.enabled ? language.Material.foreground : language.Material.hintTextColor
                    readonly property color arrowEdge: Qt.rgba(language.arrowInk.r, language.arrowInk.g, language.arrowInk.b,
                                                               language.arrowInk.a * 128 / 255)
                    readonly property real arrowDot: 1 / Math.max(1, Math.round(Screen.devicePixelRatio))
                    indicator: Item {
                        x: language.mirrored ? language.padding : language.width - width - language.padding
                        y: language.topPadding + (language.availableHeight - height) / 2
                        width: 40
                        height: 24
                        Repeater {
                            model: Math.round(5 / language.arrowDot)
                            // No ids in here: an id under the deferred indicator would make it immediate.
                            delegate: Item {
                                required property int index
                                x: 15 + index * language.arrowDot
                                y: 10 + index * language.arrowDot
                                width: 10 - 2 * index * language.arrowDot
                                height: language.arrowDot
                                Rectangle {
                                    x: language.arrowDot
                                    width: parent.width - 2 * language.arrowDot
                                    height: language.arrowDot
                                    color: language.arrowInk
                                    // Translucent ink drawn smoothed, as the boxes' rounded corners are: not a
                                    // drawing state of its own. On whole pixels it fills the same pixels.
                                    antialiasing: true
                                }
                                Rectangle {
                                    width: language.arrowDot
                                    height: language.arrowDot
                                    color: language.arrowEdge
                                    antialiasing: true
                                }
                                Rectangle {
                                    x: parent.width - language.arrowDot
                                    width: language.arrowDot
                                    height: language.arrowDot
                                    color: language.arrowEdge
                                    antialiasing: true
                                }
                            }
                        }
                    }
                    // Its text without the editable field's clip (a clip is a drawing state of its own too).
                    contentItem: Label {
                        leftPadding: language.mirrored ? 0 : 12
                        rightPadding: language.mirrored ? 12 : 0
                        text: language.displayText
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        color: language.enabled ? language.Material.foreground : language.Material.hintTextColor
                    }
                    background: RaisedBackground {
                        control: language
                        implicitWidth: 120
                        color: language.Material.dialogColor
                        pressed: language.pressed
                    }
                }
            }

            Image {
                objectName: "logo"
                Layout.alignment: Qt.AlignHCenter
                source: "image://resource/Vantora/assets/images/kivra_splash_screen.svg"
                sourceSize.width: page.wide ? 300 : 220
                fillMode: Image.PreserveAspectFit
                smooth: false
            }

            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: page.fieldWidth
                text: Localizations.local.txtLoginUserNameLabel
                font: ThemeConfig.titleMedium
            }
            TextField {
                id: userName
                objectName: "userNameField"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: page.fieldWidth
                text: page.controller.userName
                inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                onTextEdited: page.controller.userNameEdited(userName.text)
                // The style's underline, smoothed like the arrow above.
                background: Rectangle {
                    y: userName.height - height - userName.bottomPadding + 8
                    implicitWidth: 120
                    height: userName.activeFocus || (userName.enabled && userName.hovered) ? 2 : 1
                    color: userName.activeFocus ? userName.Material.accentColor
                        : ((userName.enabled && userName.hovered) ? userName.Material.primaryTextColor : userName.Material.hintTextColor)
                    antialiasing: true
                }
            }
            Label {
                objectName: "userNameError"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: page.fieldWidth
                visible: page.controller.validateUserNameErrorMsg !== ""
                text: page.controller.validateUserNameErrorMsg
                color: ThemeConfig.red700
                font: ThemeConfig.bodySmall
            }

            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: page.fieldWidth
                text: Localizations.local.txtLoginPasswordLabel
                font: ThemeConfig.titleMedium
            }
            // Six boxes over one hidden field: a typed digit shows as a dot, pasting works.
            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: page.fieldWidth
                implicitHeight: 52

                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Repeater {
                        model: 6
                        delegate: Rectangle {
                            id: box
                            required property int index
                            width: Math.min(48, (page.fieldWidth - 40) / 6)
                            height: 52
                            radius: 8
                            color: "white"
                            border.width: password.activeFocus && box.index === password.text.length ? 2 : 1
                            border.color: password.activeFocus ? ThemeConfig.primary : ThemeConfig.grey500
                            Label {
                                anchors.centerIn: parent
                                text: box.index < password.text.length ? "\u25CF" : ""
                                font.pixelSize: 18
                            }
                        }
                    }
                }
                TextField {
                    id: password
                    objectName: "passwordField"
                    anchors.fill: parent
                    opacity: 0
                    maximumLength: 6
                    text: page.controller.password
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    onTextEdited: page.controller.passwordEdited(password.text)
                }
            }

            Button {
                id: loginButton
                objectName: "loginButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: page.fieldWidth
                Layout.topMargin: 8
                implicitHeight: 52
                enabled: page.controller.canSubmitLogin
                // Coloured while it can sign in, grey while locked or busy.
                Material.background: page.controller.canSubmitLogin ? ThemeConfig.primary : ThemeConfig.disabled
                Material.foreground: "white"
                text: page.controller.isLoginCoolingDown
                      ? Localizations.local.txtLoginRetryIn(String(page.controller.cooldownRemaining))
                      : Localizations.local.txtLoginButton
                font: ThemeConfig.labelLarge
                background: RaisedBackground {
                    control: loginButton
                    implicitWidth: 64
                    color: loginButton.enabled ? loginButton.Material.buttonColor : loginButton.Material.buttonDisabledColor
                    pressed: loginButton.pressed
                    held: loginButton.down
                }
                onClicked: page.controller.submit()
            }
            Button {
                id: offlineButton
                objectName: "offlineButton"
                Layout.alignment: Qt.AlignHCenter
                visible: page.controller.showOfflineLogin
                enabled: page.controller.canSubmitOfflineLogin
                flat: true
                text: Localizations.local.txtLoginOfflineButton
                font.pixelSize: ThemeConfig.bodyMedium.pixelSize
                // The style's label, with its underline drawn smoothed (no ids in here: an id under the deferred
                // content item would make it immediate).
                contentItem: Label {
                    text: offlineButton.text
                    // Each attribute by name: the button's font as a whole would lose what it inherits.
                    font.family: offlineButton.font.family
                    font.pixelSize: offlineButton.font.pixelSize
                    font.weight: offlineButton.font.weight
                    font.capitalization: offlineButton.font.capitalization
                    font.letterSpacing: offlineButton.font.letterSpacing
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: offlineButton.enabled ? offlineButton.Material.foreground : offlineButton.Material.hintTextColor
                    SmoothUnderline {}
                }
                onClicked: page.controller.submitOffline()
            }

            Item { Layout.fillHeight: true }

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 6
                Label {
                    text: Localizations.local.txtLoginAccountQuestion
                    font: ThemeConfig.bodyMedium
                }
                Label {
                    objectName: "contactLink"
                    text: Localizations.local.txtLoginContactLink
                    color: ThemeConfig.primary
                    font.pixelSize: ThemeConfig.bodyMedium.pixelSize
                    SmoothUnderline {}
                    ToolTip.visible: contactArea.containsMouse
                    ToolTip.text: Localizations.local.txtLoginAccountQuestion
                    MouseArea {
                        id: contactArea
                        // The link is one line high; the finger needs more.
                        anchors.centerIn: parent
                        width: Math.max(parent.width, 32)
                        height: Math.max(parent.height, 32)
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.controller.openContact()
                    }
                }
            }
            Label {
                objectName: "versionLine"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 16
                text: Localizations.local.txtVersionLabel + " " + page.controller.appVersion
                font: ThemeConfig.bodySmall
            }
        }
    }

    // The busy overlay takes every input while a sign-in runs.
    Rectangle {
        objectName: "busyOverlay"
        anchors.fill: parent
        visible: page.controller.isLoading
        color: ThemeConfig.veil40
        MouseArea { anchors.fill: parent }
        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
    }
}
