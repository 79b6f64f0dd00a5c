temp(berlin,-3). temp(rome,12). -rain(rome). rain(berlin).
name(1,"Alice Smith"). p'(1). limit(#sup). q. at(pos(0,0)).
