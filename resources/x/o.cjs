/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Quorvane skin: a calm green-and-grey theme for the main window. */
QWidget#Form1 {
    background-color: #f3f5f4;
}
QTreeWidget#ListView1 {
    background: #ffffff;
    border: 1px solid #9db5a6;
    border-radius: 3px;
    selection-background-color: #21804c;
    selection-color: #ffffff;
    alternate-background-color: #f6faf7;
}
QTreeWidget#ListView1 QHeaderView::section {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfdfc, stop:1 #e3ebe6);
    color: #1d3b2b;
    border: none;
    border-bottom: 1px solid #9db5a6;
    border-right: 1px solid #c5d4ca;
    padding: 2px 6px;
}
QPushButton {
    color: #1d3b2b;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e2ebe5);
    border: 1px solid #9db5a6;
    border-radius: 4px;
    padding: 2px 6px;
}
QPushButton:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #cfe6d7);
    border-color: #21804c;
}
QPushButton:pressed {
    background: #c3dccb;
}
QPushButton:focus {
    border-color: #21804c;
}
QPushButton#PushButton2 {
    color: #ffffff;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2e9a5e, stop:1 #1c7042);
    border-color: #145231;
}
QPushButton#PushButton2:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #35ad6a, stop:1 #21804c);
}
QPushButton#PushButton2:pressed {
    background: #176039;
}
QProgressBar#ProgressBar1 {
    border: 1px solid #9db5a6;
    border-radius: 4px;
    background: #ffffff;
    color: #1d3b2b;
    text-align: center;
}
QProgressBar#ProgressBar1::chunk {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #9fd8b4, stop:1 #6cc08d);
    border-radius: 3px;
}
QToolTip {
    color: #1d3b2b;
    background: #fffbe6;
    border: 1px solid #d8c98a;
}
